#include "x.h"

int main() {
  return 0; // crlf
}
