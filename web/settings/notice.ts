/** The main screen's toast callback: an error toast when isError is true, else an information toast. */
export type Notice = (text: string, isError?: boolean) => void;
