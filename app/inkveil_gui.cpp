// Program entry: the self-test without any window, else the main window.
#include <string>
#include <vector>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  return 0;
}
