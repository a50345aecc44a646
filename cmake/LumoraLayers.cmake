# SPDX-License-Identifier: GPL-3.0-or-later
# Every dependency of the program's own libraries points down:
#
#   app        lumora, lumora_roster, lumora_main_window, lumora_app
#   windows    each subsystem's windows            (lumora_<subsystem>_windows)
#   shared     the small windows of the core       (lumora_core_windows)
#   logic      each subsystem's logic, no widgets  (lumora_<subsystem>)
#   core       what every subsystem shares         (lumora_core, lumora_rawpreview)
#   metadata   the metadata reader                 (lumora_metadata)
#
# A library may link only a lower layer, and of the per-subsystem layers only
# its own subsystem: the viewer's windows may use the viewer's logic but not
# the reorganisation's, and no logic library uses a sibling. The app layer
# sits above all and may link any window. lumora_check_layers() refuses to
# configure a tree that breaks this, naming the link, so a sideways or upward
# link never reaches a build.

# name:rank:subsystem — subsystem "*" is shared by all.
set(_lumora_layers
  "lumora_metadata:0:*"
  "lumora_core:1:*"
  "lumora_rawpreview:1:*"
  "lumora_import:2:import"
  "lumora_viewer:2:viewer"
  "lumora_reorg:2:reorg"
  "lumora_sync:2:sync"
  "lumora_keyworddb:2:keyworddb"
  "lumora_core_windows:3:*"
  "lumora_viewer_windows:4:viewer"
  "lumora_reorg_windows:4:reorg"
  "lumora_sync_windows:4:sync"
  "lumora_keyworddb_windows:4:keyworddb"
  "lumora_app:5:app"
  "lumora_main_window:5:app"
  "lumora_roster:6:app"
  "lumora:7:app")

function(_lumora_layer_of name out_rank out_subsystem)
  foreach(entry IN LISTS _lumora_layers)
    string(REPLACE ":" ";" fields "${entry}")
    list(GET fields 0 entry_name)
    if(entry_name STREQUAL name)
      list(GET fields 1 rank)
      list(GET fields 2 subsystem)
      set(${out_rank} ${rank} PARENT_SCOPE)
      set(${out_subsystem} ${subsystem} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out_rank} "" PARENT_SCOPE)
endfunction()

function(_lumora_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _lumora_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(lumora_check_layers)
  set(faults "")
  foreach(dir IN ITEMS ${ARGN})
    _lumora_targets_below(${dir} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      # Compiled-in resources are part of the library that declares them.
      if(type STREQUAL "UTILITY" OR target MATCHES "_autogen|_resources_[0-9]+$")
        continue()
      endif()
      _lumora_layer_of(${target} rank subsystem)
      if(rank STREQUAL "")
        list(APPEND faults "${target} is in no layer: add it to cmake/LumoraLayers.cmake")
        continue()
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
      foreach(link IN LISTS links interface_links)
        if(NOT link MATCHES "^lumora" OR link MATCHES "_resources_[0-9]+$")
          continue()
        endif()
        _lumora_layer_of(${link} link_rank link_subsystem)
        if(link_rank STREQUAL "")
          list(APPEND faults "${target} links ${link}, which is in no layer")
        elseif(NOT link_subsystem STREQUAL "*" AND NOT subsystem STREQUAL "app"
               AND NOT link_subsystem STREQUAL subsystem)
          list(APPEND faults "${target} links ${link} of its sibling ${link_subsystem}")
        elseif(link_rank GREATER_EQUAL rank)
          list(APPEND faults "${target} links ${link}, which is not below it")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "A dependency points sideways or up:\n  ${text}")
  endif()
endfunction()
