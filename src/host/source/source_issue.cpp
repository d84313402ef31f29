#include "host/source/source_issue.h"

#include "nubro-pack/error.h"
#include "nubro-pack/manifest.h"

namespace host::source {

bool SourceIssue::Pack() {
    try {
        const tools::pack::Manifest manifest = tools::pack::ReadManifest(manifest_path_, true);
        std::vector<std::string> files = {manifest_path_};
        for (const std::string& file : manifest.files)
            if (!file.empty()) files.push_back((manifest.folder / file).string());
        files_ = std::move(files);
        std::vector<std::string> notes;
        container_ = tools::pack::BuildContainer(manifest, &notes, &cache_);
        notes_ = std::move(notes);
        error_.clear();
        return true;
    } catch (const std::exception& e) {
        // A manifest that cannot be read names no files yet: the manifest alone is watched.
        if (files_.empty()) files_ = {manifest_path_};
        error_ = e.what();
        return false;
    }
}

} // namespace host::source
