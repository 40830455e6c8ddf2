#include "tests/support/writeprotect.h"

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kx::test {
namespace {

constexpr unsigned kOverrides =
    (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER);

// The first 32 of the thread's capabilities.
struct Capabilities {
    Capabilities() { syscall(SYS_capget, &header, data); }
    void Apply() { syscall(SYS_capset, &header, data); }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
};

// The permitted set stays, so the old effective ones can be raised again.
// Returns the old ones.
unsigned SetEffective(unsigned effective) {
    Capabilities capabilities;
    const unsigned old = capabilities.data[0].effective;
    capabilities.data[0].effective = effective;
    capabilities.Apply();
    return old;
}

} // namespace

WriteProtectedFolder::WriteProtectedFolder(QString folder)
    : folder_(std::move(folder)), oldMode_(QFile::permissions(folder_)) {
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    oldEffective_ = SetEffective(Capabilities().data[0].effective & ~kOverrides);
}

WriteProtectedFolder::~WriteProtectedFolder() {
    SetEffective(oldEffective_);
    QFile::setPermissions(folder_, oldMode_);
}

} // namespace kx::test
