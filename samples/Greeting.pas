unit Greeting;

{ Greets the user and says goodbye. This comment has a mispelled word. }

interface

function Welcome(const Name: string): string;
function Farewell: string;

implementation

const
  Version = '1.0';

// Builds the welcome line; the recieved name is used as it is.
function Welcome(const Name: string): string;
begin
  Result := 'Hello ' + Name + ', and welcom to the program.';
end;

function Farewell: string;
begin
  Result := 'Thank you for your patience. Goodbye and see you tomorow!';
end;

end.
