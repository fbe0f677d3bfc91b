# Writes SITE/sw.js from TEMPLATE with a version that changes whenever a file of the site does.
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(FILTER files EXCLUDE REGEX "[.]br$")  # copies of the files hashed
list(SORT files)
set(hashes "")
foreach(file IN LISTS files)
    file(SHA256 "${SITE}/${file}" hash)
    string(APPEND hashes "${file} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 SKYPOP_WEB_VERSION)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
