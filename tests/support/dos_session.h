// DOSBox sessions for the tests: a folder of DOS programs as C:, a batch
// file run in it at a chosen date, and what the batch wrote.
#ifndef OMER_TESTS_DOS_SESSION_H
#define OMER_TESTS_DOS_SESSION_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cases.h"
#include "exhortations/exhortations.h"
#include "support/run.h"

// Whether line is one of the program's exhortations, with its line end.
inline bool is_exhortation_line(const std::string& line) {
    for (int32_t slot = 1; slot <= kExhortationCount; ++slot)
        if (line == std::string(exhortation(slot)) + "\r\n")
            return true;
    return false;
}

// Runs command with its standard output in NAME.TXT, or where the
// redirection given sends it, and records its errorlevel in NAMEEL.TXT,
// by branching: DOSBox's shell opens a redirection on an IF line whether
// or not the IF holds.
inline std::string batch_step(const std::string& name, const std::string& command,
                              const std::string& redirection = "") {
    return command + (redirection.empty() ? " > " + name + ".TXT" : " " + redirection) + "\r\n"
           "IF ERRORLEVEL 1 GOTO " + name + "BAD\r\n"
           "ECHO 0 > " + name + "EL.TXT\r\n"
           "GOTO " + name + "END\r\n"
           ":" + name + "BAD\r\n"
           "ECHO 1 > " + name + "EL.TXT\r\n"
           ":" + name + "END\r\n";
}

// DOSBox's settings: no sound, no joystick, folder as C:, the other
// drives that mounts gives, and RUN.BAT.
inline std::string dosbox_conf(const std::string& folder, const std::string& mounts) {
    return "[dosbox]\nmemsize=16\n"
           "[cpu]\ncore=normal\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[sblaster]\nsbtype=none\n"
           "[gus]\ngus=false\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[midi]\nmpu401=none\n"
           "[joystick]\njoysticktype=none\n"
           "[autoexec]\nmount c \"" + folder + "\"\n" + mounts + "c:\ncall RUN.BAT\nexit\n";
}

// A folder with the programs named, mounted as C: in a DOSBox that runs
// batch and exits, with the drives that mounts adds (DOSBox's commands,
// a line each, run in that folder).  DOSBox takes its date and time from the host
// clock when it starts; libfaketime starts that clock at the stamp and
// lets it run, as a frozen one hangs DOSBox.
class DosBox {
  public:
    DosBox(const Stamp& stamp, const std::string& batch, const std::vector<std::string>& programs,
           const std::string& mounts = "") {
        const std::string& d = dir_.path();
        for (const std::string& program : programs)
            std::filesystem::copy_file(program, d + "/" + std::filesystem::path(program).filename().string());
        write_file(d + "/RO.TXT", "opened for reading only\r\n");
        write_file(d + "/RUN.BAT", "@ECHO OFF\r\n" + batch);
        write_file(d + "/dosbox.conf", dosbox_conf(d, mounts));

        // From the folder itself, where a mount names a file by its name alone.
        Command dosbox;
        dosbox.argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", d, DOSBOX, "-conf", d + "/dosbox.conf", "-exit"};
        // Whole seconds: the fraction is for the clocks that stay frozen.
        dosbox.env = {"HOME=" + d, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", std::string("TZ=") + stamp.tz,
                      std::string("LD_PRELOAD=") + LIBFAKETIME,
                      "FAKETIME=@" + std::string(stamp.faketime).substr(0, 19)};
        dosbox.stdin_from = Input::Closed;
        Outcome ran = run_program(dosbox);
        EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    }

    std::string file(const std::string& name) const { return read_file(dir_.path() + "/" + name); }

    // What batch_step recorded: "0" or "1".
    std::string errorlevel(const std::string& name) const { return file(name + "EL.TXT").substr(0, 1); }

  private:
    TempDir dir_;
};

#endif
