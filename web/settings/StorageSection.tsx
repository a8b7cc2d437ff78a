import { clearBlobCache } from "../foundation/services/files";
import { IconTrash } from "../foundation/widgets/icons";
import { resetPrefs } from "../foundation/services/prefs";
import { Card } from "./Card";
import type { Notice } from "./notice";
import { SettingRow } from "./SettingRow";

interface StorageSectionProps {
  cacheCount: number;
  setCacheCount: (count: number) => void;
  onNotice: Notice;
}

export function StorageSection({ cacheCount, setCacheCount, onNotice }: StorageSectionProps) {
  return (
    <>
      <Card title="Кэш" hint="Картинки и файлы держатся в памяти, пока приложение открыто.">
        <SettingRow title="Загруженные файлы" hint={cacheCount + " в памяти этой сессии"}>
          <button
            type="button"
            className="mini-btn ghost"
            onClick={() => {
              clearBlobCache();
              setCacheCount(0);
              onNotice("Кэш очищен");
            }}
          >
            Очистить
          </button>
        </SettingRow>
      </Card>
      <Card
        title="Сброс настроек"
        hint="Сбрасывает только настройки на этом устройстве. Аккаунт, переписка и файлы на сервере не трогаются."
        pad
        danger
      >
        <button
          type="button"
          className="btn btn-danger"
          onClick={() => {
            resetPrefs();
            onNotice("Настройки сброшены");
          }}
        >
          <IconTrash size={16} /> Сбросить настройки
        </button>
      </Card>
    </>
  );
}
