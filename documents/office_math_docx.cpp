/*
 * Rewrites the equations of a zipped document and zips the result again. An adapter presents the
 * archive as package parts: reads extract entries on demand, and each rewritten part is deflated
 * as it arrives and kept in a map by part name. Once the rewrite has succeeded, the entries are
 * walked in the archive's order, and each is left out, replaced from that map or copied from the
 * input bytes. An error at any step returns early, before the output bytes are set.
 */
#include "office_math_docx.h"

#include "office_math_rewrite.h"
#include "zip_archive.h"
#include "zip_writer.h"

#include <map>
#include <memory>
#include <utility>

namespace tamblix::documents {
namespace {

// The parts read from the zip, those rewritten deflated as they come.
class ZipParts final : public PackageParts {
public:
    explicit ZipParts(std::string_view docx) : zip_(docx) {}

    const std::string& error() const { return zip_.error(); }
    const ZipArchive& zip() const { return zip_; }
    const std::map<std::string, ZipWriter::Compressed, std::less<>>& changed() const
    {
        return changed_;
    }

    std::vector<std::string_view> Names() const override
    {
        std::vector<std::string_view> names;
        names.reserve(zip_.entries().size());
        for (const ZipArchive::Entry& entry : zip_.entries())
            names.push_back(entry.name);
        return names;
    }
    bool Has(std::string_view name) const override { return zip_.Find(name) != nullptr; }
    bool Read(std::string_view name, std::string& out, std::string& error) override
    {
        const ZipArchive::Entry* entry = zip_.Find(name);
        if (entry == nullptr) {
            error = std::string(name) + ": missing from the package";
            return false;
        }
        return zip_.Extract(*entry, out, error);
    }
    std::unique_ptr<RewrittenPart> Rewrite(std::string_view name) override
    {
        // Under the entry's own name, however the relationship spells it.
        const ZipArchive::Entry* entry = zip_.Find(name);
        // The map entry is made here, so the part counts as changed from this call on, while its
        // data arrives only with Finish. Deflated keeps a reference to it, which stays valid when
        // other parts are added because a std::map does not move its elements.
        return std::make_unique<Deflated>(
            changed_[std::string(entry != nullptr ? entry->name : name)]);
    }

private:
    class Deflated final : public RewrittenPart {
    public:
        explicit Deflated(ZipWriter::Compressed& out) : out_(out) {}
        bool Add(std::string_view bytes) override { return deflater_.Add(bytes); }
        bool Finish() override { return deflater_.Finish(out_); }

    private:
        ZipWriter::Deflater deflater_;
        ZipWriter::Compressed& out_;
    };

    ZipArchive zip_;
    std::map<std::string, ZipWriter::Compressed, std::less<>> changed_; // by part name
};

} // namespace

OfficeMathDocument WriteBackOfficeMath(std::string_view docx)
{
    OfficeMathDocument result;
    ZipParts parts(docx);
    result.error = parts.error();
    if (!result.ok())
        return result;
    OfficeMathRewrite rewrite = RewriteOfficeMath(parts);
    // The count and the list of unreadable objects are handed over even when the rewrite failed,
    // so the caller gets them along with the error.
    result.error = std::move(rewrite.error);
    result.replaced = rewrite.replaced;
    result.unreadable = std::move(rewrite.unreadable);
    if (!result.ok())
        return result;
    ZipWriter writer;
    for (const ZipArchive::Entry& entry : parts.zip().entries()) {
        if (rewrite.dropped.contains(entry.name))
            continue;
        // The lookup uses the archive's spelling of the name, the one Rewrite stores under; a part
        // kept under another spelling would be missed here and its old content copied.
        const auto change = parts.changed().find(entry.name);
        const bool ok = change == parts.changed().end()
            ? writer.Copy(docx, entry, result.error)
            : writer.Replace(docx, entry, change->second, result.error);
        if (!ok)
            return result;
    }
    result.docx = writer.Finish();
    return result;
}

} // namespace tamblix::documents
