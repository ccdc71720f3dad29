unit Inventory;

{$mode objfpc}{$H+}

interface

uses
  SysUtils, Classes;

type
  { A shelf of items, kept in order of arrival.
    The list owns its items. }
  TShelf = class(TObject)
  private
    FItems: TStringList;
    FLimit: Integer;
  public
    constructor Create(ALimit: Integer);
    destructor Destroy; override;
    function Add(const AName: string): Boolean;
    property Limit: Integer read FLimit write FLimit default 10;
  end;

const
  SFull = 'The shelf is full; remove an item first.';
  SQuoted = 'It''s the ''last'' one';
  SPath = 'C:\Data\Shelf\items.txt';
  CrLf = #13#10;
  Mask = $FF00;
  Ratio = 2.5E+3;
  Small = 0.25;
  Range = 10..20;
  Site = 'see www.example.org or mailto:stock@example.org';

implementation

(* Parenthesis-star comments may hold * stars
   and (nested) brackets ** up to the closing one **)

constructor TShelf.Create(ALimit: Integer);
begin
  inherited Create;
  FItems := TStringList.Create; // owned
  FLimit := ALimit;
end;

destructor TShelf.Destroy;
begin
  FItems.Free;
  inherited;
end;

function TShelf.Add(const AName: string): Boolean;
begin
  Result := FItems.Count < FLimit;
  if not Result then
    raise Exception.Create(SFull + CrLf + 'Name: ' + AName)
  else
    FItems.Add(AName);
end;

procedure Checksum(P: Pointer; Len: Integer); assembler;
asm
  PUSH EBX          // keep the frame
  MOV  EAX, [P]     { first argument }
  XOR  EBX, EBX
@@loop:
  ADD  BL, [EAX+4]  (* add the byte a*b *)
  DEC  Len
  JNZ  @@loop
  MOV  EAX, $7FFF
  POP  EBX
end;

procedure Unterminated;
begin
  WriteLn('this string is not closed
  WriteLn('next line starts fresh');
  WriteLn('tab	inside', 'back\slash');
end;

initialization
  // nothing to do
finalization
  { done
end.
