{ The package's binding unit against the built library, as the IDE uses it:
  every floating-point exception masked, records passed by value and by
  pointer, callbacks called back, the library's errors turned into
  exceptions. Also a missing and a too old library. Prints one line per
  fact for the test to compare. }
program binding_test;

{$mode objfpc}{$H+}

uses
  SysUtils, Math, LexmendBinding;

const
  UnitText = 'unit Greeting;'#13#10 +
    'interface'#13#10 +
    'const'#13#10 +
    '  Message = ''Helo world'';'#13#10 +
    'implementation'#13#10 +
    'end.'#13#10;

var
  Lib: TLexmendLibrary;
  R: TPropertyCheckResult;
  Before: TFPUExceptionMask;

procedure SelectWord(Word: PChar; Line, Column: LongInt; UserData: PtrInt); cdecl;
begin
  WriteLn('select ', Word, ' ', Line, ' ', Column, ' ', UserData);
end;

procedure ReplaceText(Reserved, NewText: PChar; Line, Column: LongInt; UserData: PtrInt); cdecl;
begin
  WriteLn('replace [', Reserved, '] ', NewText, ' ', Line, ' ', Column, ' ', UserData);
end;

function Shorten(const Message: string): string;
var
  P: Integer;
begin
  { The loader's own reason varies; keep what this binding writes. }
  P := Pos(' (', Message);
  if P = 0 then
    Exit(Message);
  Result := Copy(Message, 1, P - 1) + ' (...' + Copy(Message, LastDelimiter(')', Message), MaxInt);
end;

procedure ShowResult(const Name: string; const R: TPropertyCheckResult);
begin
  WriteLn(Name, ' changed ', R.Changed, ' cancelled ', R.Cancelled, ' excluded ', R.Excluded,
    ' [', StringReplace(R.NewValue, #13#10, '|', [rfReplaceAll]), ']');
end;

begin
  if ParamCount < 2 then
  begin
    WriteLn('usage: binding_test LIBRARY-FOLDER OLD-LIBRARY-FOLDER');
    Halt(2);
  end;
  SetIdeExceptionMask;
  WriteLn('records ', SizeOf(TSourceCheckRequest), ' ', SizeOf(TPropertyCheckRequest));

  Lib := TLexmendLibrary.Create;
  try
    WriteLn('missing ', Lib.Bind(['/nonexistent'], 'liblexmend-missing.so', LexmendRegistryKey),
      ' ', Lib.Loaded, ' ', Shorten(Lib.LoadError));
    { A folder holding a library older than 1.1 comes first: it is found,
      refused, and nothing else is tried. }
    WriteLn('old ', Lib.Bind([ParamStr(2), ParamStr(1)], LexmendLibraryName, LexmendRegistryKey),
      ' ', Lib.Loaded, ' ', Lib.LoadError);
    WriteLn('bound ', Lib.Bind(['', ParamStr(1)], LexmendLibraryName, LexmendRegistryKey), ' ',
      Lib.LoadedFrom = IncludeTrailingPathDelimiter(ParamStr(1)) + LexmendLibraryName, ' ',
      FormatLexmendVersion(Lib.Version), ' [', Lib.LoadError, ']');

    Before := GetExceptionMask;
    Lib.ProcessSource(UnitText, 0, 0, @SelectWord, @ReplaceText, 4242);
    WriteLn('source done, mask kept ', GetExceptionMask = Before);

    { From the cursor: a start after the word finds nothing. }
    Lib.ProcessSource(UnitText, 4, 0, @SelectWord, @ReplaceText, 7);
    WriteLn('from cursor done');

    R := Lib.CheckProperty('Helo wrold', 'Form1.Button1.Caption', 'TButton', 'Caption', '', False, 0);
    ShowResult('typed', R);
    R := Lib.CheckProperty('Helo'#13#10'wrold', 'Form1.Memo1.Lines', 'TMemo', 'Lines', '', False, 0);
    ShowResult('lines', R);
    try
      R := Lib.CheckProperty('Helo wrold', 'Form1.Caption', 'TForm1', 'Caption', '', False, 0);
      ShowResult('cancel', R);
    except
      on E: EAbort do
        WriteLn('cancel aborted');
    end;
    WriteLn('mask kept ', GetExceptionMask = Before);
  finally
    Lib.Free;
  end;
end.
