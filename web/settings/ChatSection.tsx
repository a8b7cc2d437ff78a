import { setPref, usePrefs } from "../foundation/services/prefs";
import { Card } from "./Card";
import { PrefSwitchRow } from "./PrefSwitchRow";
import { SegmentedRow } from "./SegmentedRow";

const TIME_OPTIONS = [
  { id: "24", label: "24 часа" },
  { id: "12", label: "AM / PM" },
];

export function ChatSection() {
  const prefs = usePrefs();
  return (
    <>
      <Card title="Отправка">
        <PrefSwitchRow
          title="Отправка по Enter"
          hint={
            prefs.sendOnEnter
              ? "Enter отправляет, Shift+Enter — перенос строки."
              : "Ctrl+Enter отправляет, Enter — перенос строки."
          }
          field="sendOnEnter"
        />
      </Card>
      <Card title="Оформление переписки">
        <PrefSwitchRow
          title="Аватары в чате"
          hint="Показывать фото собеседника у его сообщений."
          field="showChatAvatars"
        />
        <SegmentedRow
          title="Формат времени"
          value={prefs.timeFormat}
          options={TIME_OPTIONS}
          onChange={(id) => setPref("timeFormat", id)}
        />
        <PrefSwitchRow
          title="Автозагрузка картинок"
          hint="Иначе картинка грузится по нажатию."
          field="autoDownloadImages"
        />
      </Card>
      <Card
        title="Форматирование"
        hint="Ссылки становятся кликабельными сами. Обратные кавычки дают `моноширинный` текст, тройные — блок кода с кнопкой «Копировать»."
      />
    </>
  );
}
