// The version resource of a Windows program, read from the file itself,
// as Explorer's Properties shows it: the strings of the table that its
// Translation names.  No toolchain's tool and its wording are needed.
#ifndef OMER_TESTS_PE_VERSION_H
#define OMER_TESTS_PE_VERSION_H

#include <map>
#include <string>

struct PeVersion {
    bool read = false;                          // a VS_VERSION_INFO was found and read whole
    std::string file_version, product_version;  // the fixed part's numbers, as "1.0.0.0"
    std::string translation;  // the first language and code page of VarFileInfo\Translation, as "040904b0"
    // The entries, in ASCII, of the string table of StringFileInfo that
    // the translation names; none where it names none.
    std::map<std::string, std::string> strings;
};

PeVersion read_pe_version(const std::string& path);

#endif
