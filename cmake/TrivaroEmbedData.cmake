# trivaro_embed_data(<target> <folder>...)
# Every data/<folder>/*.bin becomes the constant Trivaro::EmbeddedData::<folder>_<name>
# (a Trivaro::Internal::ByteSpan) in <target>. The tables are made by tools/knowledgedb/generate.
function(trivaro_embed_data target)
    foreach(folder ${ARGN})
        file(GLOB inputs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/${folder}/*.bin")
        foreach(input ${inputs})
            get_filename_component(name "${input}" NAME_WE)
            set(symbol "${folder}_${name}")
            set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
            add_custom_command(OUTPUT "${output}"
                COMMAND "${CMAKE_COMMAND}" "-DINPUT=${input}" "-DOUTPUT=${output}" "-DSYMBOL=${symbol}"
                        "-DSOURCE=data/${folder}/${name}.bin" -P "${PROJECT_SOURCE_DIR}/cmake/TrivaroEmbedFile.cmake"
                DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/TrivaroEmbedFile.cmake"
                COMMENT "Embedding data/${folder}/${name}.bin"
                VERBATIM)
            target_sources(${target} PRIVATE "${output}")
        endforeach()
    endforeach()
endfunction()
