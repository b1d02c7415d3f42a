// Ending the process cleanly when it is told to stop. Slurm cancels, preempts
// or times out a task with SIGTERM (and SIGKILL a little later); the renderer
// then removes the temporary file it was writing, so that a killed batch run
// leaves nothing but complete files behind. Natively only: the Windows build
// keeps the default handling.
#pragma once

// Installs the handlers for SIGTERM, SIGINT and SIGHUP: they remove the
// pending temporary files (output_commit.h) and then end the process by the
// same signal, so that its exit status still says what ended it. SIGXFSZ is
// ignored, so that a file-size limit fails the write instead of the process.
void removePartsOnTermination();
