// The two count functions handed to the row routine.
#include "explorer/kernel/count_function.h"

#include "explorer/kernel/escape_time.h"

int computeCount(int *cell, double cr, double ci, int maxIterations) {
    int n = escapeTime(cr, ci, maxIterations);
    *cell = n;
    return n;
}

int storedCount(int *cell, double, double, int) {
    return *cell;
}
