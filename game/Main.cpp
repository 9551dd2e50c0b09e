#include "core/ProcessEntry.h"

int main(int, char**) { return RunGame(); }
