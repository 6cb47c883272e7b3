// kv, the tutor.
#include "tutor/shell/program.h"

int main() { return shell::Main(); }
