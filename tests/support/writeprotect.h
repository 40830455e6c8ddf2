#pragma once
// Makes a folder refuse new files for the life of the object, as a
// write-protected stick does, for the user running the tests whoever that is:
// the superuser's overriding of file modes is dropped on this thread meanwhile.

#include <QFileDevice>
#include <QString>

namespace kx::test {

class WriteProtectedFolder {
public:
    explicit WriteProtectedFolder(QString folder);
    ~WriteProtectedFolder();
    WriteProtectedFolder(const WriteProtectedFolder&) = delete;
    WriteProtectedFolder& operator=(const WriteProtectedFolder&) = delete;

private:
    QString folder_;
    QFileDevice::Permissions oldMode_;
    unsigned oldEffective_ = 0;
};

} // namespace kx::test
