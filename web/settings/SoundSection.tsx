import { useRef } from "react";
import { IconClose, IconPlay } from "../foundation/widgets/icons";
import { setPref, usePrefs } from "../foundation/services/prefs";
import { previewSound, stopAllSounds, type SoundId } from "../foundation/services/sounds";
import { PercentText, percentOf } from "./percent";
import { Card } from "./Card";
import { SOUND_EVENTS, pickCustomSound, removeCustomSound, useCustomSoundIds } from "./customSounds";
import type { Notice } from "./notice";
import { useFilePicker } from "./useFilePicker";
import { SettingRow } from "./SettingRow";
import { Slider } from "./Slider";
import { Switch } from "./Switch";

export function SoundSection({ onNotice }: { onNotice: Notice }) {
  const prefs = usePrefs();
  // The row whose "Выбрать" was pressed last; the chosen file goes to it.
  const soundTarget = useRef<SoundId | null>(null);
  const picker = useFilePicker(
    "audio/*",
    (file) => {
      const id = soundTarget.current;
      if (id) void pickCustomSound(id, file, onNotice);
    },
    "sound-input",
  );
  const volume = percentOf(prefs.volume);
  const customIds = useCustomSoundIds();

  const choose = (id: SoundId) => {
    soundTarget.current = id;
    picker.open();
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
        hint="Файл до 2 МБ. Либо положите свой в sounds/ — приложение подхватит mp3, ogg или wav с нужным именем при следующей сборке."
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
      </Card>
      {/* outside the card, whose last row must stay its last child (no bottom line) */}
      {picker.input}
    </>
  );
}
