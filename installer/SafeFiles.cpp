/*
 * Wraps std::filesystem and Linux's renameat2 behind juce::File paths and reports failure through
 * return values. The removal functions build on one another: removeLeftover tests that something
 * is there, has openUpTree unlock the folders, then hands over to removeTree, which looks again
 * before it reports success. The rename and exchange functions consult the shared seams object, so
 * setTestSeams has to run before the calls it is meant to affect. copyExactly stands apart and
 * works on streams alone.
 */
#include "SafeFiles.h"

#include <filesystem>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace vek::app::safefiles
{

namespace
{
    TestSeams seams;

    std::filesystem::path toPath (const juce::File& file)
    {
        return std::filesystem::path (file.getFullPathName().toStdString());
    }

    bool mayChangeInside (const std::filesystem::path& folder)
    {
        return ::access (folder.c_str(), R_OK | W_OK | X_OK) == 0;
    }

    // Works from the top down, because a folder has to be readable and searchable before its
    // entries can be listed. A missing path makes symlink_status report an error and so gives
    // false.
    bool openUpTree (const std::filesystem::path& path)
    {
        std::error_code error;

        // A file or a link goes with its folder: only folders need opening.
        if (! std::filesystem::is_directory (std::filesystem::symlink_status (path, error)))
            return ! error;

        if (! mayChangeInside (path))
        {
            // Adds to the bits already there: a folder at 0555 becomes 0755. The second access
            // test decides the outcome, not the error code.
            std::filesystem::permissions (path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);

            if (! mayChangeInside (path))
                return false;
        }

        for (std::filesystem::directory_iterator walk (path, error), end; ! error && walk != end; walk.increment (error))
            if (! openUpTree (walk->path()))
                return false;

        return ! error;
    }
}

bool existsNoFollow (const juce::File& path)
{
    std::error_code error;
    return std::filesystem::exists (std::filesystem::symlink_status (toPath (path), error));
}

bool isSymbolicLinkNoFollow (const juce::File& path)
{
    std::error_code error;
    return std::filesystem::is_symlink (std::filesystem::symlink_status (toPath (path), error));
}

bool isFolderNoFollow (const juce::File& path)
{
    std::error_code error;
    return std::filesystem::is_directory (std::filesystem::symlink_status (toPath (path), error));
}

bool isRegularFile (const juce::File& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file (toPath (path), error);
}

bool isExecutable (const juce::File& path)
{
    using std::filesystem::perms;
    std::error_code error;
    // A failed status carries perms::unknown, 0xFFFF, which has the execute bits set; without the
    // error test a missing file would count as executable.
    const auto permissions = std::filesystem::status (toPath (path), error).permissions();
    return ! error && (permissions & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

bool removeTree (const juce::File& path)
{
    std::error_code error;
    std::filesystem::remove_all (toPath (path), error);
    return ! error && ! existsNoFollow (path);
}

bool makeRemovable (const juce::File& path)
{
    return openUpTree (toPath (path));
}

bool removeLeftover (const juce::File& path)
{
    return ! existsNoFollow (path) || (makeRemovable (path) && removeTree (path));
}

bool renameNoFollow (const juce::File& from, const juce::File& to)
{
    std::error_code error;
    // An existing file at the new name is replaced in the same step, which
    // StagedCompanion::putInPlace relies on.
    std::filesystem::rename (toPath (from), toPath (to), error);

    if (! error && seams.afterRename)
        seams.afterRename (from, to);

    return ! error;
}

Exchange exchangeNoFollow (const juce::File& first, const juce::File& second)
{
    if (seams.noExchange)
        return Exchange::unsupported;

   #if JUCE_LINUX
    if (::renameat2 (AT_FDCWD, toPath (first).c_str(), AT_FDCWD, toPath (second).c_str(), RENAME_EXCHANGE) == 0)
        return Exchange::done;

    // EINVAL: a file system without the exchange; ENOSYS: a kernel before 3.15.
    return errno == EINVAL || errno == ENOSYS ? Exchange::unsupported : Exchange::failed;
   #else
    juce::ignoreUnused (first, second);
    return Exchange::unsupported;
   #endif
}

void setTestSeams (TestSeams newSeams)
{
    seams = std::move (newSeams);
}

// With expected 10, the first read asks for 11 bytes. A 10-byte stream yields 10, then nothing,
// and succeeds; a 12-byte stream yields 11, which fails before that chunk is written. Chunks
// written earlier stay in out.
bool copyExactly (juce::InputStream& in, juce::OutputStream* out, juce::int64 expected, juce::int64& count)
{
    constexpr int chunkSize = 65536;
    juce::HeapBlock<char> buffer ((size_t) chunkSize);
    count = 0;

    for (;;)
    {
        // Ask for one byte beyond what is expected, so a longer stream shows.
        const auto wanted = (int) juce::jmin ((juce::int64) chunkSize, expected - count + 1);
        const auto got = in.read (buffer.get(), wanted);

        if (got <= 0)
            break;

        if (count + got > expected)
        {
            count += got;
            return false;
        }

        if (out != nullptr && ! out->write (buffer.get(), (size_t) got))
            return false;

        count += got;
    }

    return count == expected;
}

} // namespace vek::app::safefiles
