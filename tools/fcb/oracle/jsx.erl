%% Stand-in for the JSON library that the JER encoders of Erlang's asn1 application call, which
%% Debian does not package. The fixture generator only encodes.
-module(jsx).
-export([encode/1, decode/2]).

encode(Term) ->
    iolist_to_binary(value(Term)).

decode(_Json, _Options) ->
    erlang:error(not_implemented).

value(true) -> <<"true">>;
value(false) -> <<"false">>;
value(null) -> <<"null">>;
value(Integer) when is_integer(Integer) -> integer_to_binary(Integer);
value(Atom) when is_atom(Atom) -> string(atom_to_binary(Atom, utf8));
value(Binary) when is_binary(Binary) -> string(Binary);
%% Objects come as maps or, as in jsx, as lists of key-value pairs, [{}] being the empty one.
value([{}]) -> <<"{}">>;
value([{_, _} | _] = Members) -> object(Members);
value(List) when is_list(List) -> [$[, lists:join($,, [value(Element) || Element <- List]), $]];
value(Map) when is_map(Map) -> object(lists:sort(maps:to_list(Map))).

object(Members) ->
    [${, lists:join($,, [[string(key(Key)), $:, value(Value)] || {Key, Value} <- Members]), $}].

key(Key) when is_atom(Key) -> atom_to_binary(Key, utf8);
key(Key) when is_binary(Key) -> Key.

string(Binary) -> [$", escape(Binary), $"].

escape(<<>>) -> [];
escape(<<$", Rest/binary>>) -> [$\\, $" | escape(Rest)];
escape(<<$\\, Rest/binary>>) -> [$\\, $\\ | escape(Rest)];
escape(<<C, Rest/binary>>) when C < 32 -> [io_lib:format("\\u~4.16.0b", [C]) | escape(Rest)];
escape(<<C, Rest/binary>>) -> [C | escape(Rest)].
