// The modules loaded in this process (the executable and its shared libraries) and what
// their ELF dynamic sections say: own name (SONAME) and required libraries (DT_NEEDED).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace sigap {

struct ElfDynamic
{
    bool ok = false;     // the file is an ELF object whose dynamic section could be read
    QString soname;      // DT_SONAME, empty when absent
    QStringList needed;  // DT_NEEDED, in file order
};

// Reads the dynamic section of an ELF file (32 or 64 bits, either byte order).
ElfDynamic readElfDynamic(const QString &fileName);
// The same for a file's bytes in memory.
ElfDynamic parseElfDynamic(const QByteArray &bytes);

struct LoadedModule
{
    QString fileName;    // full path; the kernel's name for modules without a file
    bool executable = false;
    ElfDynamic dynamic;
};

// The loaded modules in load order, the executable first.
QList<LoadedModule> loadedModules();

} // namespace sigap
