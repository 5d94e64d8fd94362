// The private folder, inside the output folder, where a generation run writes its files: they
// are moved into the output folder together once the run is complete, so that the folder
// holds either the previous set or the new one, never a mix.
#pragma once

#include <QString>

namespace sigap {

class StagingFolder
{
public:
    // Nothing is created until a file needs the folder.
    explicit StagingFolder(const QString &outputFolder);
    // Removes the folder and whatever is still in it (the files of a failed or cancelled run).
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    // The folder, created on first use. Throws ArquivoError naming the file that was to be
    // written there (in the output folder) and the reason when it cannot be created.
    QString path(const QString &forFile);
    // The folder when it exists, empty otherwise.
    const QString &existingPath() const { return m_path; }

    // Moves every file into the output folder, each replacing the file of the same name there
    // (compared without regard to case). When one cannot be moved, the files already moved are
    // taken out again and the old ones put back, and ArquivoError names the file and the reason.
    void publish();

private:
    QString m_output;
    QString m_path;
};

} // namespace sigap
