/*
 * Hands the command line to RunApp and returns its status as the process exit status.
 */
#include "app/App.h"

int main(int argc, char** argv) {
  return taxi::RunApp(argc, argv);
}
