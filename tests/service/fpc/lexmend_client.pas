{ A client of liblexmend.so written in Pascal: it loads the library at run
  time, declares the records and callbacks itself and checks one unit with
  a misspelled string. It prints what its callbacks received, one line
  each, for the test to compare. }
program lexmend_client;

{$mode objfpc}{$H+}

uses
  dynlibs, sysutils;

type
  TSelectWordProc = procedure(Word: PChar; Line, Column: LongInt; UserData: PtrInt); cdecl;
  TReplaceTextProc = procedure(Reserved, NewText: PChar; Line, Column: LongInt;
    UserData: PtrInt); cdecl;

  TSourceCheckRequest = packed record
    Size: LongInt;
    Source: PChar;
    Language: LongInt;
    ShowViewer: Byte;
    StartLine: LongInt;
    StartColumn: LongInt;
    OnSelectWord: TSelectWordProc;
    OnReplaceText: TReplaceTextProc;
    UserData: PtrInt;
  end;

  TVersionFunc = function: LongWord; cdecl;
  TInitProc = procedure(Key: PChar); cdecl;
  TProcessSourceFunc = function(Request: TSourceCheckRequest): LongInt; cdecl;
  TLastErrorFunc = function(Buffer: PChar; BufferSize: LongInt): LongInt; cdecl;

const
  UnitText: PChar = 'unit Greeting;'#13#10 +
    'interface'#13#10 +
    'const'#13#10 +
    '  Message = ''Helo world'';'#13#10 +
    'implementation'#13#10 +
    'end.'#13#10;

var
  Lib: TLibHandle;
  Version: TVersionFunc;
  Init: TInitProc;
  ProcessSource: TProcessSourceFunc;
  LastError: TLastErrorFunc;
  Request: TSourceCheckRequest;
  Buffer: array[0..255] of Char;
  V: LongWord;
  Result_: LongInt;

procedure SelectWord(Word: PChar; Line, Column: LongInt; UserData: PtrInt); cdecl;
begin
  WriteLn('select ', Word, ' ', Line, ' ', Column, ' ', UserData);
end;

procedure ReplaceText(Reserved, NewText: PChar; Line, Column: LongInt; UserData: PtrInt); cdecl;
begin
  WriteLn('replace [', Reserved, '] ', NewText, ' ', Line, ' ', Column, ' ', UserData);
end;

function Resolve(const Name: string): Pointer;
begin
  Result := GetProcedureAddress(Lib, Name);
  if Result = nil then
  begin
    WriteLn('missing export ', Name);
    Halt(3);
  end;
end;

begin
  if ParamCount < 1 then
  begin
    WriteLn('usage: lexmend_client PATH/liblexmend.so');
    Halt(2);
  end;
  Lib := LoadLibrary(ParamStr(1));
  if Lib = NilHandle then
  begin
    WriteLn('cannot load ', ParamStr(1));
    Halt(3);
  end;
  Version := TVersionFunc(Resolve('version'));
  Init := TInitProc(Resolve('INITDLL'));
  ProcessSource := TProcessSourceFunc(Resolve('ProcessSource'));
  LastError := TLastErrorFunc(Resolve('LexmendLastError'));

  V := Version();
  WriteLn('version ', V shr 24, '.', (V shr 16) and $FF, '.', (V shr 8) and $FF);
  WriteLn('record ', SizeOf(TSourceCheckRequest));

  Init('Software\Vantorel\LexmendForDelphi');
  WriteLn('init ', LastError(@Buffer[0], SizeOf(Buffer)));

  FillChar(Request, SizeOf(Request), 0);
  Request.Size := SizeOf(Request) + 7;
  Request.Source := UnitText;
  Request.OnSelectWord := @SelectWord;
  Request.OnReplaceText := @ReplaceText;
  Request.UserData := 4242;
  Result_ := ProcessSource(Request);
  WriteLn('wrong size ', Result_, ' kind ', LastError(@Buffer[0], SizeOf(Buffer)));

  Request.Size := SizeOf(Request);
  Result_ := ProcessSource(Request);
  WriteLn('checked ', Result_, ' kind ', LastError(@Buffer[0], SizeOf(Buffer)), ' ', PChar(@Buffer[0]));
end.
