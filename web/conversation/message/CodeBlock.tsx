import { IconCheck, IconCopy } from "../../foundation/widgets/icons";
import { useCopied } from "./useCopied";

const CODE_COPIED_MS = 1400;

export function CodeBlock({ lang, code }: { lang: string; code: string }) {
  const [copied, copy] = useCopied(CODE_COPIED_MS);
  return (
    <div className="md-code">
      <div className="md-code-head">
        <span>{lang || "код"}</span>
        <span className="spacer" />
        <button type="button" className="md-code-copy" onClick={() => copy(code)}>
          {copied ? <IconCheck size={12} /> : <IconCopy size={12} />}
          {copied ? "Скопировано" : "Копировать"}
        </button>
      </div>
      <pre>{code}</pre>
    </div>
  );
}
