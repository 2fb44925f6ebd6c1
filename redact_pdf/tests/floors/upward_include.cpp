// Compiled as a part of terms, which stands below the check: this must not compile, for the
// check's header is not on the path of the floors below it.
#include "leak_check.h"
