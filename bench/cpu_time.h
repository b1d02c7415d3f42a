// The processor time of the whole process (all threads, user and system), to
// tell the work a case does from the waiting it suffers on a shared machine.
#pragma once

double processCpuSeconds();
