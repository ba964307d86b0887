// omer: print the day of the Omer count that a fixed rule gives for tonight, and an exhortation.
#include "frame/run.h"
#include "platform/os.h"

// Arguments and standard input are ignored.
int main() {
    return run(kSystem);
}
