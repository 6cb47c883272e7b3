#include "tutor/files/data_file.h"

#include <cstring>
#include <stdexcept>

#include "tutor/files/detail/file_state.h"
#include "tutor/files/detail/header_lock.h"
#include "tutor/files/errors.h"
#include "tutor/files/statements.h"

namespace files {

// Keeps a pointer to the file, so the DataFile must outlive its Key.
Key::Key(DataFile& file, std::string_view name) : file_(&file), index_(file.layout().KeyIndex(name)) {
  if (index_ < 0) throw std::logic_error("no such key: " + std::string(name));
}

DataFile::DataFile(FileDecl decl)
    : layout_(Compile(std::move(decl))), state_(std::make_unique<detail::FileState>()) {
  buffer_.resize(static_cast<std::size_t>(layout_.data_length));
  state_->slot.resize(static_cast<std::size_t>(layout_.record_length));
  ClearRecord();
}

DataFile::~DataFile() {
  if (is_open()) {
    try {
      CLOSE(*this);
    } catch (...) {
      // A failing close at the end of the run has nobody to report to.
    }
  }
  // A close cut off by a halt leaves the file known to the keeping timer,
  // which must never see this object again.
  detail::UnregisterSharedFile(*this);
}

bool DataFile::is_open() const { return state_->mode != detail::FileState::Mode::kClosed; }
bool DataFile::is_shared() const { return state_->mode == detail::FileState::Mode::kShared; }

void DataFile::ClearRecord() {
  for (const FieldLayout& f : layout_.fields) {
    uint8_t fill = (f.type == format::kString || f.type == format::kPicture) ? ' ' : 0;
    // total_length spans all elements of an array field.
    std::memset(buffer_.data() + f.offset, fill, f.total_length);
  }
}

}  // namespace files
