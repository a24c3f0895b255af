/*
 * Creates a uniquely named folder under the system's temporary path and deletes the whole tree on
 * destruction; the path stays empty when creation fails.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kavro::platform::test {

class TempDir
{
public:
    TempDir()
    {
        // mkdtemp replaces the six X in place, so it needs this writable string.
        std::string templ = (std::filesystem::temp_directory_path() / "kavro-test-XXXXXX").string();
        if (::mkdtemp(templ.data()) != nullptr)
            m_path = templ;
    }
    ~TempDir()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

}  // namespace kavro::platform::test
