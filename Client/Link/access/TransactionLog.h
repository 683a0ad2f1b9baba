#pragma once

#include <cstdint>
#include <string>

// One text line per target transaction, appended while logging is on. The initialisation script
// generator reads the maintenance-write lines back, so the line formats are fixed byte for byte.
// The file is opened and closed around every write; nothing stays open in between.
class CTransactionLog
{
public:
    static CTransactionLog& GetInstance();

    // Remembers path and creates or empties the file. A symbolic link or anything but a regular file
    // is refused: the path comes from automation clients.
    bool CreateLogFile(const std::string& path);
    int32_t Enable(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    // printf rules, cut to 1023 characters. Free text goes through WriteText, never as a format.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteText(const std::string& text);

    // The piece written after every transaction: "Succeeded\n" for 0, else "Failed %d\n".
    void WriteResult(int32_t status);

private:
    CTransactionLog() = default;
    void Append(const char* text, size_t length);

    std::string m_path;
    bool m_enabled = false;
};
