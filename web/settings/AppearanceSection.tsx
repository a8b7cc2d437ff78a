import { ACCENTS, THEMES, WALLPAPERS, setPref, usePrefs } from "../foundation/services/prefs";
import { Card } from "./Card";
import { PercentText, percentOf } from "./percent";
import { PrefSwitchRow } from "./PrefSwitchRow";
import { SegmentedRow } from "./SegmentedRow";
import { SettingRow } from "./SettingRow";
import { Slider } from "./Slider";
import { Swatch } from "./Swatch";

const BUBBLE_OPTIONS = [
  { id: "rounded", label: "Круглые" },
  { id: "soft", label: "Мягкие" },
];

export function AppearanceSection() {
  const prefs = usePrefs();
  const fontPercent = percentOf(prefs.fontScale);
  return (
    <>
      <Card title="Тема" hint="Меняется мгновенно, без перезапуска." pad>
        <div className="theme-grid">
          {THEMES.map((theme) => (
            <button
              key={theme.id}
              type="button"
              className={theme.id === prefs.theme ? "theme-card on" : "theme-card"}
              onClick={() => setPref("theme", theme.id)}
            >
              <span className="theme-preview">
                <i style={{ background: theme.panel }} />
                <i style={{ background: theme.bg }}>
                  <b />
                </i>
              </span>
              <span className="theme-card-text">
                <strong>{theme.name}</strong>
                <span>{theme.hint}</span>
              </span>
            </button>
          ))}
        </div>
      </Card>
      <Card title="Акцентный цвет" hint="Кнопки, свои сообщения и активные состояния." pad>
        <div className="swatches">
          {ACCENTS.map((accent) => (
            <Swatch
              key={accent.id}
              background={`linear-gradient(135deg, ${accent.from}, ${accent.to})`}
              title={accent.name}
              label={"Акцент " + accent.name}
              on={accent.id === prefs.accent}
              onClick={() => setPref("accent", accent.id)}
            />
          ))}
        </div>
      </Card>
      <Card title="Фон переписки" pad>
        <div className="chip-row">
          {WALLPAPERS.map((wallpaper) => (
            <button
              key={wallpaper.id}
              type="button"
              className={wallpaper.id === prefs.wallpaper ? "chip on" : "chip"}
              onClick={() => setPref("wallpaper", wallpaper.id)}
            >
              {wallpaper.name}
            </button>
          ))}
        </div>
      </Card>
      <Card title="Плотность и движение">
        <SettingRow title="Размер текста" hint="Масштабирует весь интерфейс.">
          <PercentText value={fontPercent} />
          <Slider
            min={85}
            max={130}
            step={5}
            value={fontPercent}
            label="Размер текста"
            onChange={(value) => setPref("fontScale", value / 100)}
          />
        </SettingRow>
        <SegmentedRow
          title="Форма пузырей"
          value={prefs.bubbleStyle}
          options={BUBBLE_OPTIONS}
          onChange={(id) => setPref("bubbleStyle", id)}
        />
        <PrefSwitchRow
          title="Компактный список"
          hint="Убирает зазор между строками друзей."
          field="compact"
        />
        <PrefSwitchRow
          title="Анимации"
          hint="Переходы, появление сообщений и подсветка."
          field="animations"
        />
        <PrefSwitchRow
          title="Без размытия"
          hint="Убирает матовые панели — легче для слабых видеокарт и для чтения."
          field="reduceBlur"
        />
      </Card>
    </>
  );
}
