{ The form check's walk over a small component tree, against the built
  library: which properties are offered under which paths, what is written
  back (strings trimmed, lists as returned), and that a cancel ends the
  walk. Prints the writes and the values after the walk. }
program formwalk_test;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils, LexmendBinding, LexmendFormWalk;

function Bar(const S: string): string;
begin
  Result := StringReplace(S, LineEnding, '|', [rfReplaceAll]);
end;

type
  TSampleFont = class(TPersistent)
  private
    FFace: string;
  published
    property Face: string read FFace write FFace;
  end;

  TSampleItem = class(TCollectionItem)
  private
    FText: string;
  published
    property Text: string read FText write FText;
  end;

  TSample = class(TComponent)
  private
    FCaption, FHint, FReadOnlyText: string;
    FLines: TStrings;
    FFont: TSampleFont;
    FItems: TCollection;
    FBuddy: TComponent;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    property Caption: string read FCaption write FCaption;
    property Hint: string read FHint write FHint;
    property ReadOnlyText: string read FReadOnlyText;
    property Lines: TStrings read FLines;
    property Font: TSampleFont read FFont;
    property Items: TCollection read FItems;
    property Buddy: TComponent read FBuddy write FBuddy;
  end;

  TRecorder = class
    procedure Written(Instance: TPersistent; const PropName, OldValue, NewValue: string;
      IsList: Boolean);
  end;

constructor TSample.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FLines := TStringList.Create;
  FFont := TSampleFont.Create;
  FItems := TCollection.Create(TSampleItem);
  FReadOnlyText := 'Nevr offered';
end;

destructor TSample.Destroy;
begin
  FItems.Free;
  FFont.Free;
  FLines.Free;
  inherited Destroy;
end;

procedure TRecorder.Written(Instance: TPersistent; const PropName, OldValue, NewValue: string;
  IsList: Boolean);
var
  Name: string;
begin
  if Instance is TComponent then
    Name := TComponent(Instance).Name
  else
    Name := Instance.ClassName;
  WriteLn('written ', Name, '.', PropName, ' [', Bar(OldValue), '] -> [', Bar(NewValue), ']',
    ' list ', IsList);
end;

var
  Lib: TLexmendLibrary;
  Form, Button: TSample;
  Walk: TLexmendFormWalk;
  Lists: TStringList;
  Recorder: TRecorder;
begin
  SetIdeExceptionMask;
  Lib := TLexmendLibrary.Create;
  Lists := TStringList.Create;
  Recorder := TRecorder.Create;
  Form := TSample.Create(nil);
  try
    if not Lib.Bind([ParamStr(1)], LexmendLibraryName, LexmendRegistryKey) then
    begin
      WriteLn(Lib.LoadError);
      Halt(3);
    end;
    Form.Name := 'Form1';
    Form.Caption := 'Helo wrold';
    Form.Font.Face := 'Ariall';
    TSampleItem(Form.Items.Add).Text := 'Itme';
    Button := TSample.Create(Form);
    Button.Name := 'Button1';
    Button.Caption := '  Wrold ';
    Button.Lines.Text := 'Helo'#10'wrold';
    Button.Font.Face := 'Ariall';
    { A reference back to the form: not walked again. }
    Button.Buddy := Form;

    Walk := TLexmendFormWalk.Create(Lib, Lists, '');
    try
      Walk.OnWritten := @Recorder.Written;
      Walk.Walk(Form, Form.Name, True);
      WriteLn('aborted ', Walk.Aborted);
    finally
      Walk.Free;
    end;
    WriteLn('Form1.Caption [', Form.Caption, ']');
    WriteLn('Button1.Caption [', Button.Caption, ']');
    WriteLn('Button1.Lines [', StringReplace(Button.Lines.Text, LineEnding, '|', [rfReplaceAll]), ']');
  finally
    Form.Free;
    Recorder.Free;
    Lists.Free;
    Lib.Free;
  end;
end.
