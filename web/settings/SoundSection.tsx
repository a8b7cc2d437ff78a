import { useRef } from "react";
import { IconClose, IconPlay } from "../foundation/icons";
import { setPref, usePrefs } from "../foundation/prefs";
import { previewSound, stopAllSounds, type SoundId } from "../foundation/sounds";
import { PercentText, percentOf } from "./percent";
import { Card } from "./Card";
import { SOUND_EVENTS, pickCustomSound, removeCustomSound, useCustomSoundIds } from "./customSounds";
import type { Notice } from "./notice";
import { SettingRow } from "./SettingRow";
import { Slider } from "./Slider";
import { Switch } from "./Switch";

export function SoundSection({ onNotice }: { onNotice: Notice }) {
  const prefs = usePrefs();
  const soundInput = useRef<HTMLInputElement>(null);
  const soundTarget = useRef<SoundId | null>(null);
  const volume = percentOf(prefs.volume);
  const customIds = useCustomSoundIds();

  const choose = (id: SoundId) => {
    soundTarget.current = id;
    soundInput.current?.click();
  };

  return (
    <>
      <Card title="Громкость">
        <SettingRow title="Звуки" hint="Общий выключатель для звонков и уведомлений.">
          <Switch
            on={prefs.soundsEnabled}
            label="Звуки"
            onToggle={() => {
              if (prefs.soundsEnabled) stopAllSounds();
              setPref("soundsEnabled", !prefs.soundsEnabled);
            }}
          />
        </SettingRow>
        <SettingRow title="Уровень">
          <PercentText value={volume} />
          <Slider min={0} max={100} value={volume} label="Громкость" onChange={(v) => setPref("volume", v / 100)} />
        </SettingRow>
      </Card>
      <Card
        title="Свои звуки"
        hint="Файл до 2 МБ. Либо положите свой в app/public/sounds/ — приложение подхватит mp3, ogg или wav с нужным именем при следующей сборке."
      >
        {SOUND_EVENTS.map(({ id, label }) => {
          const custom = customIds.has(id);
          return (
            <SettingRow key={id} title={label} hint={custom ? "свой файл" : "стандартный"}>
              <div className="setting-actions">
                <button
                  type="button"
                  className="icon-btn"
                  title="Прослушать"
                  aria-label={"Прослушать: " + label}
                  onClick={() => void previewSound(id)}
                >
                  <IconPlay size={15} />
                </button>
                <button type="button" className="mini-btn ghost" onClick={() => choose(id)}>
                  Выбрать
                </button>
                {custom && (
                  <button
                    type="button"
                    className="icon-btn"
                    title="Вернуть стандартный"
                    aria-label={"Вернуть стандартный звук: " + label}
                    onClick={() => removeCustomSound(id)}
                  >
                    <IconClose size={15} />
                  </button>
                )}
              </div>
            </SettingRow>
          );
        })}
        <input
          ref={soundInput}
          type="file"
          accept="audio/*"
          hidden
          data-testid="sound-input"
          onChange={(event) => {
            const input = event.currentTarget;
            const file = input.files?.[0];
            const id = soundTarget.current;
            // emptied, so that the same file can be chosen again
            input.value = "";
            if (file && id) void pickCustomSound(id, file, onNotice);
          }}
        />
      </Card>
    </>
  );
}
