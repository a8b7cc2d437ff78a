import { Card } from "./Card";
import { PrefSwitchRow } from "./PrefSwitchRow";
import { SettingRow } from "./SettingRow";
import { Switch } from "./Switch";

interface StartupSectionProps {
  autostartOn: boolean;
  autostartBusy: boolean;
  toggleAutostart: () => void;
}

export function StartupSection({ autostartOn, autostartBusy, toggleAutostart }: StartupSectionProps) {
  const state = autostartBusy ? "Применяем…" : autostartOn ? "Включено" : "Сейчас выключено";
  return (
    <>
      <Card title="Автозапуск" hint="Merovin поднимается вместе с системой и ждёт в трее.">
        <SettingRow title="Запускать при входе в систему" hint={state}>
          <Switch on={autostartOn} onToggle={toggleAutostart} label="Автозапуск при входе в систему" />
        </SettingRow>
        <PrefSwitchRow
          title="Запускать свёрнутым"
          hint="При автозапуске окно не появится — только значок в трее."
          field="startHidden"
        />
      </Card>
      <Card
        title="Значок в трее"
        hint="Значок живёт в области уведомлений рядом с часами. Клик по нему открывает окно, правый клик — меню с выходом."
      >
        <PrefSwitchRow
          title="Сворачивать в трей при закрытии"
          hint="Крестик прячет окно, а приложение остаётся на связи. Выключите, чтобы закрытие завершало Merovin."
          field="closeToTray"
        />
      </Card>
    </>
  );
}
