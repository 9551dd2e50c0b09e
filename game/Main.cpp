/*
 * Process entry: ignores the command line and returns RunGame's code, 0 or 1.
 */
#include "game/ProcessEntry.h"

int main(int, char**) { return RunGame(); }
