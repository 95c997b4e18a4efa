#!/usr/bin/env escript
%% Encodes each {Type, Value} term of a file with the compiled oracle module, as unaligned PER
%% in hexadecimal and as JER, one tab-separated line per value.
%% Usage: encode.escript <directory of the compiled modules> <terms file> <output file>

main([Directory, TermsFile, OutputFile]) ->
    true = code:add_patha(Directory),
    {ok, Terms} = file:consult(TermsFile),
    ok = file:write_file(OutputFile, [line(Type, Value) || {Type, Value} <- Terms]);
main(_) ->
    io:format(standard_error, "usage: encode.escript <module directory> <terms file> <output file>~n", []),
    halt(2).

line(Type, Value) ->
    {ok, Uper} = 'FcbOracle':encode(Type, Value),
    {ok, Json} = 'FcbOracle':jer_encode(Type, Value),
    [binary:encode_hex(Uper), $\t, Json, $\n].
