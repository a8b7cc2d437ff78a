import { IconLogout } from "../foundation/widgets/icons";
import type { TelegramStatusRecord } from "../foundation/types";
import { TelegramLogin } from "../telegram/TelegramLogin";
import { Card } from "./Card";
import { failureText } from "../foundation/failureText";
import type { Notice } from "./notice";
import { SettingRow } from "./SettingRow";

interface TelegramSectionProps {
  tgStatus: TelegramStatusRecord;
  tgChats: number;
  onTgLinked: () => void;
  onTgUnlink: () => Promise<unknown>;
  onNotice: Notice;
}

export function TelegramSection({ tgStatus, tgChats, onTgLinked, onTgUnlink, onNotice }: TelegramSectionProps) {
  if (!tgStatus.configured) {
    return (
      <Card title="Не настроен на сервере" hint="Мост работает только если у сервера есть ключи приложения Telegram.">
        <p className="dim small">
          Получите <code>api_id</code> и <code>api_hash</code> на my.telegram.org, добавьте их в{" "}
          <code>/opt/merovin/.env</code> как <code>TELEGRAM_API_ID</code> и <code>TELEGRAM_API_HASH</code> и
          перезапустите сервер.
        </p>
      </Card>
    );
  }
  if (!tgStatus.linked) {
    return (
      <Card title="Подключить аккаунт" hint="Чаты Telegram появятся во второй вкладке списка.">
        <TelegramLogin status={tgStatus} onLinked={onTgLinked} onNotice={onNotice} compact />
      </Card>
    );
  }

  const account = tgStatus.account;
  const unlink = async () => {
    try {
      await onTgUnlink();
      onNotice("Telegram отключён");
    } catch (error) {
      onNotice(failureText(error, "Не удалось отключить"), true);
    }
  };

  return (
    <>
      <Card title="Аккаунт" hint="Через него Merovin читает и пишет в Telegram.">
        <SettingRow title="Имя" value={account?.first_name || "—"} />
        <SettingRow title="Логин" value={account?.username ? "@" + account.username : "не задан"} />
        <SettingRow title="Телефон" value={account?.phone || "—"} />
        <SettingRow title="Загружено чатов" value={tgChats} tnum />
      </Card>
      <Card title="Как это работает" hint="Стоит понимать, что именно проходит через ваш сервер.">
        <p className="dim small">
          Сессия Telegram живёт на вашем VPS и переживает перезапуск приложения. Сообщения идут напрямую между сервером
          и Telegram, минуя эту машину, — поэтому Telegram работает и там, где официальное приложение не открывается.
          Сквозного шифрования у обычных чатов Telegram нет: сервер видит их содержимое так же, как видел бы
          официальный клиент.
        </p>
      </Card>
      <Card title="Отключить" hint="Выход из Telegram и удаление сессии с сервера.">
        <SettingRow title="Отключить Telegram" hint="Чаты пропадут из Merovin. Сам аккаунт Telegram не пострадает.">
          <button type="button" className="btn btn-danger" onClick={() => void unlink()}>
            <IconLogout size={16} />
            Отключить
          </button>
        </SettingRow>
      </Card>
    </>
  );
}
