import { Card } from "./Card";
import { PrefSwitchRow } from "./PrefSwitchRow";

export function PrivacySection() {
  return (
    <>
      <Card title="Что видит собеседник">
        <PrefSwitchRow
          title="Показывать «печатает…»"
          hint="Сообщать, что вы прямо сейчас набираете текст."
          field="showTyping"
          label="Показывать печатает"
        />
        <PrefSwitchRow
          title="Отметки о прочтении"
          hint="Вторая галочка у собеседника. Выключите — и ваши галочки тоже перестанут приходить."
          field="sendReadReceipts"
        />
      </Card>
      <Card title="Трафик и содержимое">
        <PrefSwitchRow
          title="Автозагрузка картинок"
          hint="Иначе картинка грузится по нажатию — экономит трафик."
          field="autoDownloadImages"
        />
        <PrefSwitchRow
          title="Проверка орфографии"
          hint="Текст проверяется системным словарём, на сервер он не уходит."
          field="spellcheck"
        />
      </Card>
      <Card
        title="Что защищено всегда"
        hint="Соединение с сервером идёт по TLS, пароли хранятся как хеши Argon2, а звонки идут напрямую между устройствами — сервер выдаёт только временные ключи для обхода NAT."
      />
    </>
  );
}
