/*
 * Makes and reads ZIP archives held in byte vectors, through libzip. MakeZip writes into a growing
 * memory source, closes the archive and then copies the source's bytes out. ListZip and
 * ReadZipEntry open a vector through OpenForReading, whose Archive handle discards the archive on
 * each return path. A source belongs to its creator until libzip accepts it, and to the archive
 * afterwards.
 */
#include "document/ZipArchive.h"

#include <zip.h>

#include <cstdio>
#include <memory>

namespace corvane {

namespace {

std::string ErrorText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text == nullptr ? std::string("unknown libzip error") : std::string(text);
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Opens archive bytes for reading; the source belongs to the archive once it opened.
Archive OpenForReading(const std::vector<std::uint8_t>& bytes, std::string& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 keeps libzip from freeing the buffer, which it uses in place, so the vector has to
    // outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    if (source == nullptr) {
        error = ErrorText(&zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (archive == nullptr) {
        zip_source_free(source);
        error = ErrorText(&zipError);
    }
    zip_error_fini(&zipError);
    return Archive(archive);
}

}  // namespace

bool ZipSupported() {
    return true;
}

bool MakeZip(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& archive,
             std::string& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (target == nullptr) {
        error = ErrorText(&zipError);
        zip_error_fini(&zipError);
        return false;
    }
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &zipError);
    if (zip == nullptr) {
        error = ErrorText(&zipError);
        zip_error_fini(&zipError);
        zip_source_free(target);
        return false;
    }
    zip_error_fini(&zipError);
    zip_source_keep(target);  // its bytes are read after the archive is closed
    const auto fail = [&](const std::string& text) {
        // Both references go: the archive's with zip_discard, the one kept above with
        // zip_source_free. The text is a copy by now, as libzip's message dies with the archive.
        error = text;
        zip_discard(zip);
        zip_source_free(target);
        return false;
    };
    for (const ZipEntry& entry : entries) {
        // The entry's bytes stay where they are until zip_close has written them.
        zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
        if (source == nullptr) return fail(zip_strerror(zip));
        // With the overwrite flag a second entry of the same name replaces the first instead of
        // failing.
        const zip_int64_t index =
            zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive takes the source only when the add succeeds, so here it has to be freed
            // by hand.
            zip_source_free(source);
            return fail(entry.name + ": " + zip_strerror(zip));
        }
        const auto index64 = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(zip, index64, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_mtime(zip, index64, static_cast<time_t>(entry.modified), 0) != 0) {
            return fail(entry.name + ": " + zip_strerror(zip));
        }
    }
    // The deflating and writing happen here; a failed close leaves the archive open, so fail still
    // has to discard it.
    if (zip_close(zip) != 0) return fail(zip_strerror(zip));

    bool read = false;
    if (zip_source_open(target) == 0) {
        // The end position gives the size, then the read starts over from the front; a short read
        // or an error result differs from size and leaves read false.
        if (zip_source_seek(target, 0, SEEK_END) == 0) {
            const zip_int64_t size = zip_source_tell(target);
            if (size >= 0 && zip_source_seek(target, 0, SEEK_SET) == 0) {
                archive.resize(static_cast<std::size_t>(size));
                read = zip_source_read(target, archive.data(), archive.size()) == size;
            }
        }
        zip_source_close(target);
    }
    if (!read) error = "the archive could not be read back from memory";
    zip_source_free(target);
    return read;
}

bool ListZip(const std::vector<std::uint8_t>& archive, std::vector<std::string>& names,
             std::string& error) {
    Archive zip = OpenForReading(archive, error);
    if (!zip) return false;
    // The list is left alone when the archive does not open, but may be partly filled when a later
    // name fails.
    names.clear();
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name == nullptr) {
            error = zip_strerror(zip.get());
            return false;
        }
        names.emplace_back(name);
    }
    return true;
}

bool ReadZipEntry(const std::vector<std::uint8_t>& archive, const std::string& name,
                  std::vector<std::uint8_t>& bytes, std::string& error) {
    Archive zip = OpenForReading(archive, error);
    if (!zip) return false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size has to be known here, as bytes is sized from it for a single read.
    if (zip_stat(zip.get(), name.c_str(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
        error = name + ": " + zip_strerror(zip.get());
        return false;
    }
    zip_file_t* file = zip_fopen(zip.get(), name.c_str(), 0);
    if (file == nullptr) {
        error = name + ": " + zip_strerror(zip.get());
        return false;
    }
    bytes.resize(static_cast<std::size_t>(stat.size));
    const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    // An error result of -1 also lands here, giving a text such as "bundle.txt: read -1 of 40
    // bytes".
    if (got != static_cast<zip_int64_t>(bytes.size())) {
        error = name + ": read " + std::to_string(got) + " of " + std::to_string(bytes.size()) +
                " bytes";
        return false;
    }
    return true;
}

}  // namespace corvane
