// libgsf and the GLib functions the compound files call, loaded with the library on first use
// (os/lazy/lazy_library.h): most commands never read or write a compound file, and the library
// brings GLib's object and I/O libraries and a dozen more into the process.
#pragma once

#include <gsf/gsf.h>

#include "os/lazy/lazy_library.h"

namespace quarn::os {

// Its own dependencies (GLib's object system among them) come with it.
inline const TLazyLibrary kGsfLibrary{"libgsf-1.so.114", "compound-file"};

// clang-format off
#define QUARN_GSF_FUNCTIONS(X) \
  X(gsf_init) \
  X(gsf_input_memory_new) \
  X(gsf_input_size) \
  X(gsf_input_tell) \
  X(gsf_input_seek) \
  X(gsf_input_read) \
  X(gsf_input_remaining) \
  X(gsf_input_name) \
  X(gsf_input_get_type) \
  X(gsf_infile_msole_new) \
  X(gsf_infile_num_children) \
  X(gsf_infile_child_by_index) \
  X(gsf_infile_child_by_name) \
  X(gsf_infile_name_by_index) \
  X(gsf_infile_get_type) \
  X(gsf_output_write) \
  X(gsf_output_seek) \
  X(gsf_output_tell) \
  X(gsf_output_size) \
  X(gsf_output_close) \
  X(gsf_output_get_type) \
  X(gsf_outfile_new_child) \
  X(gsf_outfile_msole_new) \
  X(gsf_outfile_get_type) \
  X(g_object_ref) \
  X(g_object_unref) \
  X(g_object_new) \
  X(g_error_free) \
  X(g_log_set_handler) \
  X(g_type_register_static_simple) \
  X(g_type_check_instance_cast) \
  X(g_type_check_instance_is_a)
// clang-format on

#define QUARN_GSF_DECLARE(NAME) QUARN_LAZY_FUNCTION(kGsfLibrary, NAME)
QUARN_GSF_FUNCTIONS(QUARN_GSF_DECLARE)
#undef QUARN_GSF_DECLARE

}  // namespace quarn::os
