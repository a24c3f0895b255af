# What keeps a fresh build small and quick on a two-core machine.
#
# Internal libraries are shared objects in the normal build: each of the many test programs then links a few
# small references instead of its own copy of the planner, which made the tree 15 GB and linking the bulk of
# the build. Sanitizer and fuzz builds keep static archives, so the instrumentation sees one program at a time.
#
# Debug information is line tables plus function names (-g1): stack traces and sanitizer reports stay
# readable, the objects are a fraction of the size. KAVRO_FULL_DEBUG=ON brings back full -g for a debugger
# session with locals.
#
# lld links several times faster than GNU ld where it is installed (the project's scripts install it).

option(KAVRO_SHARED_LIBS "Build the internal libraries as shared objects" ON)
option(KAVRO_FULL_DEBUG "Full debug information (-g) instead of line tables (-g1)" OFF)

if(KAVRO_SHARED_LIBS AND NOT KAVRO_SANITIZE AND NOT KAVRO_FUZZ)
  set(KAVRO_LIBRARY_KIND SHARED)
  # Programs and tests find the libraries through the build tree's run path, without any environment.
else()
  set(KAVRO_LIBRARY_KIND STATIC)
endif()

if(NOT KAVRO_FULL_DEBUG)
  foreach(kind RELWITHDEBINFO DEBUG)
    string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_${kind} "${CMAKE_CXX_FLAGS_${kind}}")
    string(REPLACE "-g" "-g1" CMAKE_C_FLAGS_${kind} "${CMAKE_C_FLAGS_${kind}}")
  endforeach()
endif()

find_program(KAVRO_LLD NAMES ld.lld)
if(KAVRO_LLD)
  add_link_options(-fuse-ld=lld)
endif()
