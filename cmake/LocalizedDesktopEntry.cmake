# stikto_localized_desktop_entry(<template> <output> <tables folder>)
#
# Writes a desktop entry from a template whose lines "<Field>=@L <key>@" are
# filled from the localisation tables: "<Field>=" with the English text, then
# "<Field>[<locale>]=" with each translation. A key missing from a table stops
# the configuration. Runs when CMake configures; editing the template or a table
# configures again.
function(stikto_localized_desktop_entry template output tables)
  # Table code -> desktop-entry locale.
  set(_codes de es fr ja ko zh zh-Hant)
  set(_locales de es fr ja ko zh_CN zh_TW)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template} ${tables}/en.json)
  file(READ ${tables}/en.json _json_en)
  foreach(_code IN LISTS _codes)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tables}/${_code}.json)
    file(READ ${tables}/${_code}.json _json_${_code})
  endforeach()

  file(READ ${template} _text)
  string(REGEX MATCHALL "[A-Za-z]+=@L [A-Za-z.]+@" _placeholders "${_text}")
  foreach(_placeholder IN LISTS _placeholders)
    string(REGEX REPLACE "^([A-Za-z]+)=@L ([A-Za-z.]+)@$" "\\1" _field "${_placeholder}")
    string(REGEX REPLACE "^([A-Za-z]+)=@L ([A-Za-z.]+)@$" "\\2" _key "${_placeholder}")
    string(JSON _english ERROR_VARIABLE _error GET "${_json_en}" "${_key}")
    if(_error)
      message(FATAL_ERROR "${template}: no English text for ${_key}")
    endif()
    _stikto_desktop_escape(_english "${_english}")
    set(_lines "${_field}=${_english}")
    foreach(_code _locale IN ZIP_LISTS _codes _locales)
      string(JSON _translated ERROR_VARIABLE _error GET "${_json_${_code}}" "${_key}")
      if(_error)
        message(FATAL_ERROR "${template}: no ${_code} text for ${_key}")
      endif()
      _stikto_desktop_escape(_translated "${_translated}")
      string(APPEND _lines "\n${_field}[${_locale}]=${_translated}")
    endforeach()
    string(REPLACE "${_placeholder}" "${_lines}" _text "${_text}")
  endforeach()
  file(WRITE ${output} "${_text}")
endfunction()

# A localestring value: backslashes and line breaks escaped.
function(_stikto_desktop_escape out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
