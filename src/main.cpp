#include "shell.hpp"

int main() {
  merovin_app_lib::start_shell();
}
