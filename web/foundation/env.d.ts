// Build settings the client reads from Vite's environment.
interface ImportMetaEnv {
  /** Whole base address of the messenger server built in as the default, e.g. "http://127.0.0.1:8765". */
  readonly VITE_MEROVIN_SERVER_URL?: string;
}

/** The program's version (the CMake project's), set by the build. */
declare const __MEROVIN_VERSION__: string;
