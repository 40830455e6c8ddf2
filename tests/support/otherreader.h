#pragma once
// Another program reading a database file: a process of its own that holds
// a read transaction on it until it is killed.

#include <QString>

#include <sys/types.h>

namespace kx::test {

class OtherReader {
public:
    explicit OtherReader(const QString& file);
    ~OtherReader();
    OtherReader(const OtherReader&) = delete;
    OtherReader& operator=(const OtherReader&) = delete;

    // Its transaction has read the file.
    bool Reading() const { return reading_; }

private:
    pid_t pid_ = -1;
    bool reading_ = false;
};

} // namespace kx::test
