#include "console/dialogue.h"

// Arguments change nothing: everything comes from the three answers.
int main() { return RunDialogue(); }
