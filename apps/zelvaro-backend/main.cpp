/*
 * Passes the command line on and exits with the command's result.
 */
#include "backend/CommandLine.h"

int main(int argc, char** argv) { return zelvaro::backend::RunBackendCommand(argc, argv); }
