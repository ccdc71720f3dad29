{ Property editors of the Object Inspector that offer "Check spelling" for
  string and string-list properties: the value goes to the library's
  property checker, always checked (the user asked for it), and the
  accepted text is stored through the editor, which marks the form
  modified. The string editor's ellipsis button checks too; the list
  editor keeps the IDE's own dialog behind its button. }
unit LexmendPropEdits;

{$mode objfpc}{$H+}

interface

uses
  Classes, SysUtils, TypInfo, PropEdits;

type
  TLexmendStringPropEdit = class(TStringPropertyEditor)
  public
    function GetAttributes: TPropertyAttributes; override;
    procedure Edit; override;
    function GetVerbCount: Integer; override;
    function GetVerb(Index: Integer): string; override;
    procedure ExecuteVerb(Index: Integer); override;
  end;

  TLexmendStringsPropEdit = class(TStringsPropertyEditor)
  public
    function GetVerbCount: Integer; override;
    function GetVerb(Index: Integer): string; override;
    procedure ExecuteVerb(Index: Integer); override;
  end;

procedure RegisterLexmendPropertyEditors;

{ Form1.Button1.Caption for a component on the form, Form1.Caption for the
  form itself, empty for an object that is not a component. }
function PropertyPath(Instance: TPersistent; const PropName: string): string;

implementation

uses
  Controls, Forms, ComponentEditors, LexmendFormWalk, LexmendIde;

const
  CheckVerb = 'Check spelling';

function PropertyPath(Instance: TPersistent; const PropName: string): string;
var
  Comp: TComponent;
begin
  if not (Instance is TComponent) then
    Exit('');
  Comp := TComponent(Instance);
  if (Comp.Owner <> nil) and (GlobalDesignHook <> nil) and (Comp.Owner = GlobalDesignHook.LookupRoot) then
    Result := Comp.Owner.Name + '.' + Comp.Name + '.' + PropName
  else
    Result := Comp.Name + '.' + PropName;
end;

function CheckValue(Editor: TPropertyEditor; const Value: string; out NewValue: string): Boolean;
var
  Instance: TPersistent;
begin
  NewValue := '';
  if LexmendMenu = nil then
    Exit(False);
  Instance := Editor.GetComponent(0);
  Result := LexmendMenu.CheckOneProperty(Value, PropertyPath(Instance, Editor.GetName),
    Instance.ClassName, Editor.GetName, NewValue);
end;

function TLexmendStringPropEdit.GetAttributes: TPropertyAttributes;
begin
  Result := inherited GetAttributes + [paDialog];
end;

procedure TLexmendStringPropEdit.Edit;
var
  OldValues: array of string;
  NewValue: string;
  Instance: TPersistent;
  Designer: TIDesigner;
  I: Integer;
begin
  if not CheckValue(Self, GetStrValue, NewValue) then
    Exit;
  SetLength(OldValues, PropCount);
  for I := 0 to PropCount - 1 do
    OldValues[I] := GetStrValueAt(I);
  SetStrValue(TrimValue(NewValue));
  { One step of the designer's Undo, as a value typed in the inspector. }
  for I := 0 to PropCount - 1 do
  begin
    Instance := GetComponent(I);
    Designer := FindRootDesigner(Instance);
    if (Designer is TComponentEditorDesigner) and (Instance is TComponent) and
      ((Instance = Designer.LookupRoot) or (TComponent(Instance).Owner = Designer.LookupRoot)) then
      TComponentEditorDesigner(Designer).AddUndoAction(Instance, uopChange, I = 0, GetName,
        OldValues[I], GetStrValueAt(I));
  end;
end;

function TLexmendStringPropEdit.GetVerbCount: Integer;
begin
  Result := 1;
end;

function TLexmendStringPropEdit.GetVerb(Index: Integer): string;
begin
  Result := CheckVerb;
end;

procedure TLexmendStringPropEdit.ExecuteVerb(Index: Integer);
begin
  Edit;
end;

function TLexmendStringsPropEdit.GetVerbCount: Integer;
begin
  Result := 1;
end;

function TLexmendStringsPropEdit.GetVerb(Index: Integer): string;
begin
  Result := CheckVerb;
end;

procedure TLexmendStringsPropEdit.ExecuteVerb(Index: Integer);
var
  List: TStrings;
  NewValue: string;
begin
  List := TStrings(GetObjectValue);
  if List = nil then
    Exit;
  if CheckValue(Self, List.Text, NewValue) then
  begin
    List.Text := NewValue;
    Modified;
  end;
end;

procedure RegisterLexmendPropertyEditors;
begin
  RegisterPropertyEditor(TypeInfo(AnsiString), nil, '', TLexmendStringPropEdit);
  RegisterPropertyEditor(TypeInfo(TCaption), nil, '', TLexmendStringPropEdit);
  RegisterPropertyEditor(TypeInfo(TStrings), nil, '', TLexmendStringsPropEdit);
end;

end.
