import { setPref, usePrefs } from "../foundation/services/prefs";
import { Card } from "./Card";
import { PrefSwitchRow } from "./PrefSwitchRow";
import { SegmentedRow } from "./SegmentedRow";
import { SettingRow } from "./SettingRow";

const VIDEO_OPTIONS = [
  { id: "360", label: "360p" },
  { id: "720", label: "720p" },
  { id: "1080", label: "1080p" },
];
const FPS_OPTIONS = [
  { id: "60", label: "60" },
  { id: "30", label: "30" },
  { id: "15", label: "15" },
];
const SCREEN_OPTIONS = [
  { id: "720", label: "720p" },
  { id: "1080", label: "1080p" },
  { id: "1440", label: "1440p" },
];

const NO_LIST = "разрешите доступ, чтобы увидеть список";

interface DeviceChoiceProps {
  devices: readonly MediaDeviceInfo[];
  kind: "audioinput" | "videoinput";
  field: "micDeviceId" | "cameraDeviceId";
  title: string;
  /** Names an unlabelled device with its position. */
  unnamed: string;
}

function DeviceChoice({ devices, kind, field, title, unnamed }: DeviceChoiceProps) {
  const prefs = usePrefs();
  const ofKind = devices.filter((device) => device.kind === kind);
  return (
    <SettingRow title={title} hint={ofKind.length > 0 ? ofKind.length + " найдено" : NO_LIST}>
      <select
        className="text-input"
        aria-label={title}
        value={prefs[field]}
        onChange={(event) => setPref(field, event.currentTarget.value)}
      >
        <option value="">По умолчанию</option>
        {ofKind.map((device, index) => (
          <option key={device.deviceId + ":" + index} value={device.deviceId}>
            {device.label || unnamed + (index + 1)}
          </option>
        ))}
      </select>
    </SettingRow>
  );
}

export function CallsSection({ devices }: { devices: readonly MediaDeviceInfo[] }) {
  const prefs = usePrefs();
  return (
    <>
      <Card title="Устройства">
        <DeviceChoice devices={devices} kind="audioinput" field="micDeviceId" title="Микрофон" unnamed="Микрофон " />
        <DeviceChoice devices={devices} kind="videoinput" field="cameraDeviceId" title="Камера" unnamed="Камера " />
        <SegmentedRow
          title="Качество видео"
          hint="Выше качество — больше трафика."
          value={prefs.videoQuality}
          options={VIDEO_OPTIONS}
          onChange={(id) => setPref("videoQuality", id)}
        />
      </Card>
      <Card title="Демонстрация экрана">
        <SegmentedRow
          title="Кадров в секунду"
          hint="60 — плавно для игр и видео, 30 — экономнее по каналу."
          value={String(prefs.screenFps)}
          options={FPS_OPTIONS}
          onChange={(id) => setPref("screenFps", Number(id))}
        />
        <SegmentedRow
          title="Разрешение"
          hint="Потолок битрейта поднимается вместе с ним."
          value={prefs.screenQuality}
          options={SCREEN_OPTIONS}
          onChange={(id) => setPref("screenQuality", id)}
        />
        <PrefSwitchRow
          title="Плавность важнее чёткости"
          hint="При нехватке канала жертвует резкостью, а не кадрами. Выключите, если показываете текст или код."
          field="screenSmooth"
        />
      </Card>
      <Card title="Обработка звука">
        <PrefSwitchRow
          title="Подавление эха"
          hint="Убирает возврат звука из динамиков."
          field="echoCancellation"
        />
        <PrefSwitchRow
          title="Шумоподавление"
          hint="Отсекает фоновый шум."
          field="noiseSuppression"
        />
        <PrefSwitchRow
          title="Автоусиление"
          hint="Выравнивает громкость голоса."
          field="autoGainControl"
        />
      </Card>
      <Card title="Поведение">
        <PrefSwitchRow
          title="Камера сразу включена"
          hint="Иначе видеозвонок начнётся с выключенной камерой."
          field="startWithVideo"
        />
        <PrefSwitchRow
          title="Зеркалить своё видео"
          hint="Как в зеркале — видите только вы."
          field="mirrorSelfView"
        />
      </Card>
      <Card title="Соединение">
        <PrefSwitchRow
          title="Звонки через сервер"
          hint="Весь звук и видео идут через ваш VPS, а не напрямую между собеседниками. Так звонки проходят там, где прямое соединение режут. Выключайте, только если сеть спокойно пропускает P2P — тогда задержка чуть меньше."
          field="relayCalls"
        />
      </Card>
    </>
  );
}
