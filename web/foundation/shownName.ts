// A name that someone else chose (a file's), as the page shows it. Its control
// and bidirectional formatting characters would act on screen (an override
// turns "invoice\u202Egnp.exe" into what reads "invoiceexe.png"), so each shows
// as U+FFFD instead; the element showing it isolates its direction (dir="auto").
// What is sent and stored keeps the sender's bytes.
const ACTING = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u2028\u2029\u202a-\u202e\u2066-\u206f]/g;

export const shownName = (name: string) => name.replace(ACTING, "\ufffd");
