/*
 * Enters the shell through start_shell, which ends the process itself.
 */
#include "program.hpp"

int main() {
  merovin_app_lib::start_shell();
}
