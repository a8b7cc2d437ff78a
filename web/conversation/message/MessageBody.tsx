import { CodeBlock } from "./CodeBlock";
import { splitCodeFences } from "./fences";
import { inlineBudget, renderInline } from "./inline";

const TEXT_EDGES_RE = /^\n|\n$/g;

export function MessageBody({ body, jumbo }: { body: string; jumbo: boolean }) {
  if (jumbo) return <div className="bubble-body jumbo">{body}</div>;
  const segments = splitCodeFences(body);
  if (segments.length === 1 && segments[0].type === "text") {
    return <div className="bubble-body">{renderInline(body)}</div>;
  }
  const budget = inlineBudget();
  return (
    <div className="bubble-body">
      {segments.map((segment, i) =>
        segment.type === "code" ? (
          <CodeBlock key={i} lang={segment.lang} code={segment.code} />
        ) : (
          <span key={i}>{renderInline(segment.text.replace(TEXT_EDGES_RE, ""), budget)}</span>
        ),
      )}
    </div>
  );
}
