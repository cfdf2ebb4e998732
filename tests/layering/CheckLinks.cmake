# Checks whether LIBRARY is among CLOSURE, the libraries a target links directly or through
# others, against EXPECT: "linked" or "unlinked".
#   cmake -DCLOSURE=... -DLIBRARY=... -DEXPECT=linked|unlinked -P CheckLinks.cmake
cmake_policy(SET CMP0057 NEW)
if(LIBRARY IN_LIST CLOSURE)
    set(found linked)
else()
    set(found unlinked)
endif()
if(NOT found STREQUAL EXPECT)
    message(FATAL_ERROR "${LIBRARY} should be ${EXPECT} here, but is ${found}; the target links:\n${CLOSURE}")
endif()
