#pragma once

#include "InstallResult.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

namespace vek::app
{

class ZipDirectory;

/** What the installer carries: a zip archive appended to a file (normally the
    installer's own executable, marked by a trailer) or, without one, the
    resources folder next to the program.

    Layout, the same in both modes: "product.json" and "faceplate.jpg" at the
    top, the bundles under "Payload/<format folder>/<bundle name>".
*/
class Payload
{
public:
    /** The one payload of the process: the resources folder of the running
        program, then any archive appended to the running executable.
    */
    static Payload& get();

    /** A payload in folder mode over the given resources folder. */
    explicit Payload (const juce::File& resourcesFolder);
    ~Payload();

    /** Looks for an appended archive in the file; with allowWholeFile a file
        without a trailer is taken whole. The archive replaces the current one
        only if its end record and central directory are sound (ZipDirectory)
        and it lists at least one entry, and the result says whether it did:
        on false the payload is unchanged. Nothing but the file's tail and that
        directory is held in memory.
        An appended archive whose digest record (PayloadTrailer) does not match
        the file up to it is taken, so that its product shows, but none of its
        bundles installs or verifies. Checking the record reads the whole file
        once.
    */
    bool open (const juce::File& file, bool allowWholeFile);

    bool isArchive() const noexcept    { return archive != nullptr; }

    /** False for an appended archive whose file is not what its digest record
        says: a damaged download.
    */
    bool isIntact() const noexcept     { return intact; }

    /** The whole content of one payload file ("product.json"), empty when it is
        missing, damaged (its checksum included) or larger than maximumReadSize.
    */
    juce::MemoryBlock read (const juce::String& name) const;

    /** The bundle names in Payload/<folder> that end with the extension,
        sorted naturally.
    */
    juce::StringArray items (const juce::String& folder, const juce::String& extension) const;

    /** Installs one bundle to destination, replacing what is there only once
        the new copy is complete, every archive entry at its recorded size and
        checksum; with an empty destination it verifies the bundle instead and
        changes nothing on disk. A standalone application gets the desktop's
        entry for it with it (see DesktopEntry).
    */
    InstallResult install (const juce::String& folder, const juce::String& name, const juce::File& destination) const;

    static constexpr size_t maximumReadSize = 16 * 1024 * 1024;

    /** A byte range of one file, handed to the zip reader as its source. */
    class Region : public juce::InputSource
    {
    public:
        Region (const juce::File& file, juce::int64 start, juce::int64 length);
        ~Region() override;

        juce::InputStream* createInputStream() override;
        juce::InputStream* createInputStreamFor (const juce::String& relatedItemPath) override;
        juce::int64 hashCode() const override;

        const juce::File file;
        const juce::int64 start, length;
    };

    const juce::File resources;

private:
    /** One entry of a bundle in the archive, by its index and its path below the bundle. */
    struct BundleEntry
    {
        int index;
        juce::StringArray segments;
        bool isFolder;
    };

    /** The entries below bundlePrefix, or nothing when their names or the
        directory refuse the bundle (see the README's "What is refused"):
        checked whole before anything of it is read or written.
    */
    std::optional<std::vector<BundleEntry>> bundleEntries (const juce::String& bundlePrefix) const;

    InstallResult installFromArchive (const std::vector<BundleEntry>& entries, const juce::File* staging) const;
    InstallResult installFromFolder (const juce::File& source, const juce::File* staging) const;

    /** The archive's entry, opened for reading with its checksum, or null. */
    std::unique_ptr<juce::InputStream> openEntry (int index, juce::uint32& recordedCrc) const;

    std::unique_ptr<juce::ZipFile> archive;
    std::unique_ptr<ZipDirectory> directory;
    bool intact = true;

    JUCE_DECLARE_NON_COPYABLE (Payload)
};

} // namespace vek::app
