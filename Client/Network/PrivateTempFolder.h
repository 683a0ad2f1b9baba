#pragma once

#include <string>

// A folder only this user can enter, made under the system's temporary folder and removed with
// everything in it when the object ends, whichever way the work that used it ended.
class CPrivateTempFolder
{
public:
    // prefix names the folder ("tarnwick-layout" -> /tmp/tarnwick-layout.Ab12Cd).
    explicit CPrivateTempFolder(const std::string& prefix);
    ~CPrivateTempFolder();
    CPrivateTempFolder(const CPrivateTempFolder&) = delete;
    CPrivateTempFolder& operator=(const CPrivateTempFolder&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    // The errno that kept the folder from being made; 0 when it was made.
    int32_t Error() const { return m_error; }
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    int32_t m_error = 0;
};
